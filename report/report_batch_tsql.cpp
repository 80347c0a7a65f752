// The report batch as the host's SQL Server runs it.
#include "report/report_batch_text.h"

namespace tamsel::report::detail {

// "{FLAG}" stands for the species-name variant; lines are joined with CR LF by the caller.
const std::string_view kReportBatchTSql = R"SQL(declare @Sample_key char(16)

set @Sample_key = :keyvalue
declare @c1 integer, @c2 integer, @c3 integer, @c4 integer

IF object_id('tempdb..#INSERT_SQL') IS NOT NULL drop table #INSERT_SQL
create table #INSERT_SQL (ROW int, SQL varchar(8000) COLLATE SQL_Latin1_General_CP1_CI_AS NULL)

insert into #INSERT_SQL (ROW, SQL) values (1001, '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN"')
insert into #INSERT_SQL (ROW, SQL) values (1002, '       "http://www.w3.org/TR/html4/strict.dtd">')
insert into #INSERT_SQL (ROW, SQL) values (1003, '<html>')
insert into #INSERT_SQL (ROW, SQL) values (1004, '<head>')
insert into #INSERT_SQL (ROW, SQL) values (1005, '<title>Aufnahmeprotokol</title>')
insert into #INSERT_SQL (ROW, SQL) values (1006, '<link rel="stylesheet" type="text/css" href="protokol.css">')
insert into #INSERT_SQL (ROW, SQL) values (1104, '</head>')
insert into #INSERT_SQL (ROW, SQL) values (1105, '')
insert into #INSERT_SQL (ROW, SQL) values (2001, '<body>')
insert into #INSERT_SQL (ROW, SQL) values (2002, '')
insert into #INSERT_SQL (ROW, SQL) values (2003, '<div id="Seite">')

insert into #INSERT_SQL (ROW, SQL)
select 2004, '  <h1>'
  + case when SPATIAL_REF_SYSTEM in ('QQQ', 'QYX') then SPATIAL_REF + ' (' + SPATIAL_REF_SYSTEM + ')'
         when SAMPLE_REFERENCE like '[W0-8][0-9][0-9][0-9]%' then SAMPLE_REFERENCE
         else '' end
  + '</h1>'
from SAMPLE
where SAMPLE_KEY = @Sample_key

insert into #INSERT_SQL (ROW, SQL) values (2006, '  <div id="Header">')
insert into #INSERT_SQL (ROW, SQL) values (2007, '    <br />')

insert into #INSERT_SQL (ROW, SQL)
select 2008, '    <p>'
  + rtrim(dbo.ufn_DeZReturnVagueDateDe(S.VAGUE_DATE_START, S.VAGUE_DATE_END, S.VAGUE_DATE_TYPE))
  + ' - '
  + case when S.LOCATION_NAME is null or S.LOCATION_NAME = '' then LN.ITEM_NAME
         when LN.ITEM_NAME is null then S.LOCATION_NAME
         when rtrim(LN.ITEM_NAME) = rtrim(S.LOCATION_NAME) then S.LOCATION_NAME
         else LN.ITEM_NAME + ' (' + S.LOCATION_NAME + ')' end
  + case when isnull(dbo.ufn_GetSampleAdminAreas(S.SAMPLE_KEY), '') = '' then ''
         else ' (' + dbo.ufn_GetSampleAdminAreas(S.SAMPLE_KEY) + ')' end
  + '</p>'
from SAMPLE S
inner join SURVEY_EVENT SE on SE.Survey_Event_Key = S.Survey_Event_Key
inner join SURVEY SV on SV.Survey_Key = SE.Survey_Key
left outer join LOCATION_NAME LN on LN.LOCATION_KEY = S.LOCATION_KEY and LN.PREFERRED = 1
where S.SAMPLE_KEY = @Sample_key

insert into #INSERT_SQL (ROW, SQL)
select 2009, '    <p>' + dbo.FormatEventRecorders(S.SAMPLE_KEY) + ', ' + ST.SHORT_NAME + '</p>'
from SAMPLE S
inner join SURVEY_EVENT SE on SE.Survey_Event_Key = S.Survey_Event_Key
inner join SURVEY SV on SV.Survey_Key = SE.Survey_Key
inner join Sample_type ST on ST.Sample_Type_Key = S.Sample_Type_Key
where S.SAMPLE_KEY = @Sample_key

insert into #INSERT_SQL (ROW, SQL)
select 2010, '    <p>WGS84: '
  + convert(varchar(8), convert(decimal(8,5), S.lat)) + 'N, '
  + convert(varchar(8), convert(decimal(8,5), S.long)) + 'E ('
  + S.SPATIAL_REF + ' ' + S.SPATIAL_REF_SYSTEM + '); '
  + isnull((select distinct SD.DATA + ' ' + MU.SHORT_NAME
            from SAMPLE_DATA SD
            left outer join MEASUREMENT_UNIT MU on MU.MEASUREMENT_UNIT_KEY = SD.MEASUREMENT_UNIT_KEY
            where SD.SAMPLE_KEY = S.SAMPLE_KEY and SD.MEASUREMENT_QUALIFIER_KEY = 'NBNSYS0000000003'), 'k.A.')
  + '; USR '
  + isnull((select distinct SD.DATA + ' ' + MU.SHORT_NAME
            from SAMPLE_DATA SD
            left outer join MEASUREMENT_UNIT MU on MU.MEASUREMENT_UNIT_KEY = SD.MEASUREMENT_UNIT_KEY
            where SD.SAMPLE_KEY = S.SAMPLE_KEY and SD.MEASUREMENT_QUALIFIER_KEY = 'BFNSYS0000000099'), 'k.A.')
  + '</p>'
from SAMPLE S
inner join SURVEY_EVENT SE on SE.Survey_Event_Key = S.Survey_Event_Key
inner join SURVEY SV on SV.Survey_Key = SE.Survey_Key
inner join Sample_type ST on ST.Sample_Type_Key = S.Sample_Type_Key
where S.SAMPLE_KEY = @Sample_key

insert into #INSERT_SQL (ROW, SQL)
select 2011, '    <p class="bsr">' + left(dbo.ufn_RtfToPlaintext(COMMENT), 2000) + '</p>'
from SAMPLE
where SAMPLE_KEY = @Sample_key

select @c1 = count(distinct TLI.PREFERRED_NAME), @c2 = count(distinct TDET.TAXON_LIST_ITEM_KEY), @c3 = count(*)
from TAXON_OCCURRENCE TOC
inner join Taxon_Determination TDET on TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
inner join TAXON_LIST_ITEM TLI on TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
where TOC.SAMPLE_KEY = @Sample_key and TDET.PREFERRED = 1 and not TOC.VERIFIED = 1
  and TOC.CONFIDENTIAL = 0 and TOC.ZERO_ABUNDANCE = 0 and TOC.CHECKED = 1

select @c4 = count(*)
from TAXON_OCCURRENCE TOC
inner join Taxon_Determination TDET on TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
inner join TAXON_LIST_ITEM TLI on TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
where TOC.SAMPLE_KEY = @Sample_key and TDET.PREFERRED = 1 and TOC.ZERO_ABUNDANCE = 0

insert into #INSERT_SQL (ROW, SQL) values (2012, '    <p class="stat">Beobachtungen (dargestellt): ' + convert(varchar(6), @c3)
  + '; doppelte Taxa: ' + convert(varchar(6), @c3 - @c2)
  + '; nicht präferierte Taxa ' + convert(varchar(6), @c2 - @c1)
  + '; nicht ausgegeben: ' + convert(varchar(6), @c4 - @c3) + '</p>')
insert into #INSERT_SQL (ROW, SQL) values (2013, '  </div>')
insert into #INSERT_SQL (ROW, SQL) values (2014, '  </div>')

select dbo.ufn_DeZReturnFormattedSpeciesNameFlora(TLI.TAXON_LIST_ITEM_KEY, {FLAG}) as TAXON_NAME,
       dbo.ufn_DeZGetFlorStatusData(TOC.TAXON_OCCURRENCE_KEY) as STATUS,
       isnull(left(dbo.ufn_RtfToPlaintext(TOC.COMMENT), 2000), '') as OCCURRENCE_COMMENT,
       case when TOC.RECORD_TYPE_KEY = 'NBNSYS0000000001' then '' else RT.SHORT_NAME end as NACHWEISMETHODE
into #TOC_RESULTS
from TAXON_OCCURRENCE TOC
right outer join RECORD_TYPE RT on RT.RECORD_TYPE_KEY = TOC.RECORD_TYPE_KEY
inner join Taxon_Determination TDET on TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
inner join TAXON_LIST_ITEM TLI on TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
where TOC.SAMPLE_KEY = @Sample_key and TDET.PREFERRED = 1 and not TOC.VERIFIED = 1
  and TOC.CONFIDENTIAL = 0 and TOC.ZERO_ABUNDANCE = 0 and TOC.CHECKED = 1

insert into #INSERT_SQL (ROW, SQL) values (2500, '   <div id="Samples1">')
insert into #INSERT_SQL (ROW, SQL) values (2501, '    <div id="ColumnLeft">')

insert into #INSERT_SQL (ROW, SQL)
select case when T.nummer <= ceiling(cast((select count(*) from #TOC_RESULTS) as real) / 2)
            then 3000 else 5000 end + T.nummer,
       '      <p>' + T.TAXON_NAME + ', ' + T.STATUS
       + case when T.NACHWEISMETHODE = '' then '' else ', ' + T.NACHWEISMETHODE end
       + case when T.OCCURRENCE_COMMENT = '' then '' else ' (' + T.OCCURRENCE_COMMENT + ')' end
       + '</p>'
from (select row_number() over (order by TAXON_NAME) as nummer,
             TAXON_NAME, STATUS, OCCURRENCE_COMMENT, NACHWEISMETHODE
      from #TOC_RESULTS) T

insert into #INSERT_SQL (ROW, SQL) values (4001, '    </div>')
insert into #INSERT_SQL (ROW, SQL) values (4002, '    <div id="ColumnRight">')
insert into #INSERT_SQL (ROW, SQL) values (6001, '    </div>')
insert into #INSERT_SQL (ROW, SQL) values (6002, '  </div>')
insert into #INSERT_SQL (ROW, SQL) values (6003, '')
insert into #INSERT_SQL (ROW, SQL) values (6004, '</div>')
insert into #INSERT_SQL (ROW, SQL) values (9001, '</body>')
insert into #INSERT_SQL (ROW, SQL) values (9002, '</html>')

select SQL from #insert_sql order by row
IF object_id('tempdb..#INSERT_SQL') IS NOT NULL drop table #INSERT_SQL
drop table #TOC_RESULTS)SQL";

}  // namespace tamsel::report::detail
